// The window's picture in memory shared with the X server, handed over
// without waiting for the server.
//
// SDL's own window picture on X11 puts the changes through shared memory
// too, but then waits for the server to have drawn them (XSync), which on a
// busy machine takes milliseconds of the game's frame.  Here a put only
// sends the request; the server answers with an event once it has read the
// memory, and until then the picture is left alone: a present that comes
// too early waits for that answer, as the window's other events do, instead
// of stopping the game.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

namespace platform::sdl {

class SharedPicture {
 public:
  // A picture of width x height for `window`, 32 bits a pixel with a byte
  // per channel; nullptr when the window is not on X11, or the server
  // cannot share memory with us (another machine) or uses other pixels.
  // The window's events must come as SDL_SYSWMEVENT too (see take()).
  static std::unique_ptr<SharedPicture> open(SDL_Window* window, int width, int height);
  ~SharedPicture();

  int width() const { return w; }
  int height() const { return h; }
  uint8_t* pixels() const { return memory; }
  int pitch() const { return stride; }
  // The pixel value of a colour.
  uint32_t rgb(uint8_t r, uint8_t g, uint8_t b) const;

  // True while the server may still be reading the picture: do not draw.
  // A put that the server has not answered within a second is taken as
  // done, so that a lost answer cannot stop the picture for good.
  bool busy();
  // False once a put went unanswered: a server that does not answer is
  // better drawn for another way.
  bool answering() const { return !unanswered; }
  // Sends these rectangles of the picture to the window.
  void put(const SDL_Rect* rects, int count);
  // Looks at one of the window's SDL_SYSWMEVENTs for the server's answer.
  void take(const SDL_Event& event);

  struct X;  // what Xlib needs, kept out of this header

 private:
  SharedPicture() = default;
  std::unique_ptr<X> x;
  int w = 0, h = 0, stride = 0;
  uint8_t* memory = nullptr;
  int shifts[3] = {16, 8, 0};
  bool sent = false;
  bool unanswered = false;
  uint64_t sentat = 0;  // SDL_GetTicks64() of the last put
};

}  // namespace platform::sdl
