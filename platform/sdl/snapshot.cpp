#include "snapshot.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "picture.h"

namespace platform::sdl {

std::string savesnapshot(const std::string& directory, const uint8_t* indices, int width, int height,
                         std::string& error) {
  for (int n = 1; n <= 9999; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "quarv-%04d.png", n);
    std::string path = directory.empty() || directory == "." ? name : directory + "/" + name;
    // Claimed with O_EXCL, so that a file already there is never touched,
    // not even one that appears between looking and writing.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      error = path + ": " + std::strerror(errno);
      return "";
    }
    close(fd);
    if (!writepng(path.c_str(), indices, width, height, error)) {
      unlink(path.c_str());
      return "";
    }
    return path;
  }
  error = "quarv-0001.png to quarv-9999.png all exist";
  return "";
}

}  // namespace platform::sdl
