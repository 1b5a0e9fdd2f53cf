// Kept apart: SDL_syswm.h brings in Xlib.h and its macros (None, Bool, ...).
#include "xshm.h"

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#endif

namespace platform::sdl {

#if defined(SDL_VIDEO_DRIVER_X11)

// The display and the window belong to SDL; the context, the image and the segment are released by
// ~SharedPicture().
struct SharedPicture::X {
  Display* display = nullptr;
  Window window = 0;
  GC gc = nullptr;
  XImage* image = nullptr;
  XShmSegmentInfo segment{};
  bool attached = false;
  int completion = 0;  // the event type of the server's answer to a put
};

namespace {

bool refused = false;  // the server refused to attach the memory

// Xlib passes an error handler no data of the caller's, so the result goes through a variable at
// file scope.
int onattacherror(Display*, XErrorEvent*) {
  refused = true;
  return 0;
}

// Counts the zero bits below the mask: 0xFF0000 gives 16. An empty mask would give 32, but
// bytewide() has turned that away before open() gets here.
int shift(unsigned long mask) {
  int s = 0;
  while (s < 32 && !((mask >> s) & 1)) ++s;
  return s;
}

// Each channel must fill one whole byte, because rgb() only shifts 8-bit values into place and
// never rescales them.
bool bytewide(unsigned long mask) { return mask == 0xFFul || mask == 0xFF00ul || mask == 0xFF0000ul || mask == 0xFF000000ul; }

}  // namespace

// Every early return destroys `picture`, whose destructor releases just what was obtained up to
// that point.
std::unique_ptr<SharedPicture> SharedPicture::open(SDL_Window* window, int width, int height) {
  SDL_SysWMinfo info;
  // SDL reads the version from the struct to learn its layout, so it must be set before the call.
  SDL_VERSION(&info.version);
  if (width <= 0 || height <= 0 || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
    return nullptr;
  }
  std::unique_ptr<SharedPicture> picture(new SharedPicture);
  picture->x = std::make_unique<X>();
  X& x = *picture->x;
  x.display = info.info.x11.display;
  x.window = info.info.x11.window;
  if (!XShmQueryExtension(x.display)) return nullptr;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(x.display, x.window, &attributes)) return nullptr;
  // Made without data first: the segment's size depends on the bytes_per_line that Xlib works out
  // here.
  x.image = XShmCreateImage(x.display, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap, nullptr,
                            &x.segment, static_cast<unsigned>(width), static_cast<unsigned>(height));
  if (!x.image) return nullptr;
  if (x.image->bits_per_pixel != 32 || !bytewide(x.image->red_mask) || !bytewide(x.image->green_mask) ||
      !bytewide(x.image->blue_mask)) {
    return nullptr;
  }
  x.segment.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(x.image->bytes_per_line) * height, IPC_CREAT | 0600);
  if (x.segment.shmid < 0) return nullptr;
  void* address = shmat(x.segment.shmid, nullptr, 0);
  if (address == reinterpret_cast<void*>(-1)) {
    // A System V segment outlives its process unless removed, and the destructor does not remove
    // the id.
    shmctl(x.segment.shmid, IPC_RMID, nullptr);
    return nullptr;
  }
  x.segment.shmaddr = x.image->data = static_cast<char*>(address);
  x.segment.readOnly = False;
  // Attaching fails on a server on another machine; that comes back as an
  // error, which the usual handler would pass over.
  XSync(x.display, False);
  refused = false;
  auto previous = XSetErrorHandler(onattacherror);
  Status status = XShmAttach(x.display, &x.segment);
  // XShmAttach only queues the request. This round trip brings any error in while our handler is
  // installed, and lets the server attach before the id is removed below.
  XSync(x.display, False);
  XSetErrorHandler(previous);
  shmctl(x.segment.shmid, IPC_RMID, nullptr);  // gone once both sides let go of it
  if (!status || refused) return nullptr;
  x.attached = true;
  x.gc = XCreateGC(x.display, x.window, 0, nullptr);
  // Extension events are numbered by the server at run time, so the type has to be computed for
  // this display.
  x.completion = XShmGetEventBase(x.display) + ShmCompletion;

  picture->w = width;
  picture->h = height;
  picture->stride = x.image->bytes_per_line;
  picture->memory = reinterpret_cast<uint8_t*>(x.image->data);
  picture->shifts[0] = shift(x.image->red_mask);
  picture->shifts[1] = shift(x.image->green_mask);
  picture->shifts[2] = shift(x.image->blue_mask);
  return picture;
}

// The order matters: the server lets go of the memory first, then the image that points into it
// goes, and our own mapping last.
SharedPicture::~SharedPicture() {
  if (!x) return;
  if (x->attached) {
    XShmDetach(x->display, &x->segment);
    XSync(x->display, False);  // the server is done with the memory
  }
  if (x->gc) XFreeGC(x->display, x->gc);
  if (x->image) XDestroyImage(x->image);  // a shared image's data is not freed by it
  if (x->segment.shmaddr) shmdt(x->segment.shmaddr);
}

// Each rectangle goes to the same place in the window as in the picture. With a count of 0 nothing
// is sent and busy() is unaffected, since no answer would come.
void SharedPicture::put(const SDL_Rect* rects, int count) {
  for (int i = 0; i < count; ++i) {
    const SDL_Rect& r = rects[i];
    // Only the last one asks for an answer: the server takes them in order.
    XShmPutImage(x->display, x->window, x->gc, x->image, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w),
                 static_cast<unsigned>(r.h), i == count - 1 ? True : False);
  }
  if (count == 0) return;
  XFlush(x->display);
  sent = true;
  sentat = SDL_GetTicks64();
}

void SharedPicture::take(const SDL_Event& event) {
  if (!sent || event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11) {
    return;
  }
  const XEvent& e = event.syswm.msg->msg.x11.event;
  // The segment is compared too, so that an answer meant for another shared picture does not free
  // this one.
  if (e.type == x->completion && reinterpret_cast<const XShmCompletionEvent&>(e).shmseg == x->segment.shmseg) {
    sent = false;
  }
}

#else

// Without X11 open() yields no picture, so the other members exist only to link; the empty struct
// completes the type that unique_ptr deletes.
struct SharedPicture::X {};

std::unique_ptr<SharedPicture> SharedPicture::open(SDL_Window*, int, int) { return nullptr; }
SharedPicture::~SharedPicture() = default;
void SharedPicture::put(const SDL_Rect*, int) {}
void SharedPicture::take(const SDL_Event&) {}

#endif

// With shifts 16, 8 and 0, the colour (0xAA, 0x55, 0) becomes 0xAA5500; bits outside the three
// channels stay zero.
uint32_t SharedPicture::rgb(uint8_t r, uint8_t g, uint8_t b) const {
  return static_cast<uint32_t>(r) << shifts[0] | static_cast<uint32_t>(g) << shifts[1] |
         static_cast<uint32_t>(b) << shifts[2];
}

// Not a mere query: past 1000 ms it drops the wait and sets `unanswered`, which is never cleared,
// so answering() stays false for this picture.
bool SharedPicture::busy() {
  if (sent && SDL_GetTicks64() - sentat > 1000) {
    sent = false;
    unanswered = true;
  }
  return sent;
}

}  // namespace platform::sdl
