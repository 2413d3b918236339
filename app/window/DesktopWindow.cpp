/*
 * Shows the game in an SDL window and passes the window's input to the engine. After Open, the
 * caller alternates Present, which renders the engine's screen into an image in memory and copies
 * it through a texture to the window, with PollEvents, which empties SDL's event queue. Both work
 * from the width and height in Impl; a resize changes these, the texture and the engine's
 * resolution together. Pointer positions are flipped on the way in, because SDL counts y downwards
 * and the engine upwards.
 */
#include "app/window/DesktopWindow.h"

#include <SDL.h>

#include <vector>

#include "engine/draw/FrameRenderer.h"
#include "engine/draw/PngFile.h"
#include "engine/io/Log.h"
#include "engine/ui/Input.h"
#include "engine/ui/Screen.h"

namespace App {

// Owns the SDL objects. One is created only after the video subsystem has started, so its
// destructor can always give that start back.
struct DesktopWindow::Impl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int width = 0, height = 0;
  engine::RgbaImage frame;

  ~Impl() {
    // Runs in the reverse order of creation, since destroying a renderer also frees its textures.
    // The checks are for an Open that failed halfway.
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  // Makes the texture at the current width and height, so these must be set before the call.
  bool MakeTexture() {
    if (texture) SDL_DestroyTexture(texture);
    // ABGR8888 keeps the bytes in R, G, B, A order on little-endian machines, as the frame has them.
    texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    return texture != nullptr;
  }
  // Window pixels (y down) to screen points (y up).
  engine::Vector2 ToScreen(float x, float y) const { return {x, static_cast<float>(height) - y}; }
};

std::unique_ptr<DesktopWindow> DesktopWindow::Open(int width, int height, const std::string& title) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    engine::Log::Warning(std::string("DesktopWindow: no display (") + SDL_GetError() +
                         "); running without a window");
    return nullptr;
  }
  std::unique_ptr<DesktopWindow> w(new DesktopWindow());
  w->impl_ = std::make_unique<Impl>();
  Impl& i = *w->impl_;
  i.width = width;
  i.height = height;
  i.window = SDL_CreateWindow(title.c_str(), 0, 0, width, height, SDL_WINDOW_RESIZABLE);
  if (i.window) i.renderer = SDL_CreateRenderer(i.window, -1, SDL_RENDERER_SOFTWARE);
  // The order matters: MakeTexture needs the renderer and is reached only when both the window and
  // the renderer exist.
  if (!i.window || !i.renderer || !i.MakeTexture()) {
    // The error text is read before the return destroys `w`, whose clean-up makes further SDL
    // calls.
    engine::Log::Warning(std::string("DesktopWindow: cannot open a window (") + SDL_GetError() + ")");
    return nullptr;
  }
  // Set only once everything has opened, so a failed attempt leaves the engine's resolution as it
  // was.
  engine::Screen::SetResolution(width, height);
  // Typed characters reach PollEvents as SDL_TEXTINPUT events, which SDL sends only while text
  // input is on.
  SDL_StartTextInput();
  engine::Log::Info("DesktopWindow: " + std::to_string(width) + "x" + std::to_string(height) +
                    " window open");
  return w;
}

// Defined here, where Impl is a complete type, so that its destructor can be called.
DesktopWindow::~DesktopWindow() = default;

void DesktopWindow::Simulate(const engine::ScreenProfile& phone) {
  // The profile is kept at its full size, and each resize scales from it, so rounding does not
  // build up over many resizes.
  phone_ = phone;
  phone.ScaledTo(impl_->width, impl_->height).Apply();
}

bool DesktopWindow::PollEvents() {
  Impl& i = *impl_;
  bool close = false;
  SDL_Event e;
  // The queue is emptied even after a quit event, so input that came with it is still passed on.
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        close = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && e.window.data1 > 0 && e.window.data2 > 0) {
          // The size comes first because MakeTexture and ToScreen read it. The phone's profile is
          // applied after the plain resolution, in the same order as Open followed by Simulate.
          i.width = e.window.data1;
          i.height = e.window.data2;
          i.MakeTexture();
          engine::Screen::SetResolution(i.width, i.height);
          if (phone_) phone_->ScaledTo(i.width, i.height).Apply();
        }
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) engine::Input::MouseMove(i.ToScreen(e.motion.x, e.motion.y));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID) break;  // touches arrive as touches too
        // The pointer is moved first, so that the button acts at the place of the click.
        engine::Input::MouseMove(i.ToScreen(e.button.x, e.button.y));
        // Left is 0 and right is 1; the middle button and any extra ones all become 2.
        engine::Input::MouseButton(e.button.button == SDL_BUTTON_LEFT    ? 0
                                   : e.button.button == SDL_BUTTON_RIGHT ? 1
                                                                         : 2,
                                   e.type == SDL_MOUSEBUTTONDOWN);
        break;
      case SDL_MOUSEWHEEL:
        engine::Input::Scroll({static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)});
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // SDL's finger id has 64 bits; keeping the low 31 makes an int that is never negative.
        int id = static_cast<int>(e.tfinger.fingerId & 0x7FFFFFFF);
        // SDL gives a finger's place as a fraction of the window: 0.5, 0.25 in a window of 540x960
        // is pixel 270, 240, which ToScreen turns into 270, 720.
        engine::Vector2 p = i.ToScreen(e.tfinger.x * i.width, e.tfinger.y * i.height);
        if (e.type == SDL_FINGERDOWN)
          engine::Input::TouchDown(id, p);
        else if (e.type == SDL_FINGERMOTION)
          engine::Input::TouchMove(id, p);
        else
          engine::Input::TouchUp(id, p);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        // Key repeats are dropped, so a key held down gives one press and one release.
        if (e.key.repeat) break;
        engine::KeyCode key = engine::KeyCode::None;
        switch (e.key.keysym.sym) {
          case SDLK_ESCAPE:
          case SDLK_AC_BACK:
            key = engine::KeyCode::Escape;
            break;
          case SDLK_BACKSPACE:
            key = engine::KeyCode::Backspace;
            break;
          case SDLK_RETURN:
            key = engine::KeyCode::Return;
            break;
          case SDLK_TAB:
            key = engine::KeyCode::Tab;
            break;
          case SDLK_SPACE:
            key = engine::KeyCode::Space;
            break;
          case SDLK_BACKQUOTE:
            key = engine::KeyCode::BackQuote;
            break;
          default:
            break;
        }
        if (key != engine::KeyCode::None) engine::Input::Key(key, e.type == SDL_KEYDOWN);
        break;
      }
      case SDL_TEXTINPUT:
        engine::Input::TypeText(e.text.text);
        break;
      default:
        break;
    }
  }
  return close;
}

void DesktopWindow::Present() {
  Impl& i = *impl_;
  // The image is made anew only when the window's size has changed; otherwise the last frame's
  // memory is drawn over.
  if (i.frame.width() != i.width || i.frame.height() != i.height)
    i.frame = engine::RgbaImage(i.width, i.height);
  if (i.frame.empty()) return;
  engine::FrameRenderer::RenderInto(i.frame);
  // The last argument is the length of a row in bytes, four a pixel: 2160 for a width of 540.
  SDL_UpdateTexture(i.texture, nullptr, i.frame.bytes(), i.width * 4);
  SDL_RenderClear(i.renderer);
  SDL_RenderCopy(i.renderer, i.texture, nullptr, nullptr);
  SDL_RenderPresent(i.renderer);
}

// Reads the pixels back from the renderer instead of rendering the game again, so the picture
// includes the way through the texture.
bool DesktopWindow::WriteReadBack(const std::string& path) {
  Impl& i = *impl_;
  engine::RgbaImage back(i.width, i.height);
  if (back.empty() || SDL_RenderReadPixels(i.renderer, nullptr, SDL_PIXELFORMAT_ABGR8888,
                                           back.pixels().data(), i.width * 4) != 0) {
    engine::Log::Error(std::string("DesktopWindow: the window cannot be read back (") + SDL_GetError() + ")");
    return false;
  }
  std::string error;
  if (!engine::PngFile::Write(path, back, &error)) {
    engine::Log::Error("DesktopWindow: cannot write " + path + ": " + error);
    return false;
  }
  return true;
}

}  // namespace App
