// zorblux-floor: the least a window like the game's can cost. Plain SDL2 (no engine): one SVG and one
// line of text redrawn at 60 frames a second in a letterboxed portrait canvas, paced by sleeping. The
// desktop measurements put the game beside it.
//
//   zorblux-floor [--width W] [--height H] [--svg FILE] [--font FILE] [--frames N]
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
const char* const kFonts[] = {
    "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
    "/usr/share/fonts/truetype/freefont/FreeSansBold.ttf",
};

std::string FirstFont() {
  for (const char* path : kFonts)
    if (SDL_RWops* rw = SDL_RWFromFile(path, "rb")) {
      SDL_RWclose(rw);
      return path;
    }
  return {};
}
}  // namespace

int main(int argc, char** argv) {
  int width = 450, height = 800;
  long frames = 0;  // 0: until the window is closed
  std::string svg = ZORBLUX_FLOOR_SVG;
  std::string font = FirstFont();
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string arg = argv[i];
    if (arg == "--width") width = std::atoi(argv[i + 1]);
    else if (arg == "--height") height = std::atoi(argv[i + 1]);
    else if (arg == "--svg") svg = argv[i + 1];
    else if (arg == "--font") font = argv[i + 1];
    else if (arg == "--frames") frames = std::atol(argv[i + 1]);
    else {
      std::fprintf(stderr, "zorblux-floor: unknown option %s\n", arg.c_str());
      return 2;
    }
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0 || TTF_Init() != 0) {
    std::fprintf(stderr, "zorblux-floor: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("Zorblux floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                        height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  // The game's choice on a machine without a GPU: the software renderer, no framebuffer texture.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Renderer* renderer = window != nullptr ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  if (renderer == nullptr) {
    std::fprintf(stderr, "zorblux-floor: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Surface* picture = IMG_Load(svg.c_str());
  if (picture == nullptr) std::fprintf(stderr, "zorblux-floor: %s: %s\n", svg.c_str(), IMG_GetError());
  SDL_Texture* svgTexture = picture != nullptr ? SDL_CreateTextureFromSurface(renderer, picture) : nullptr;
  const int svgW = picture != nullptr ? picture->w : 0, svgH = picture != nullptr ? picture->h : 0;
  if (picture != nullptr) SDL_FreeSurface(picture);
  TTF_Font* ttf = font.empty() ? nullptr : TTF_OpenFont(font.c_str(), 48);
  SDL_Texture* textTexture = nullptr;
  int textW = 0, textH = 0;
  if (ttf != nullptr) {
    SDL_Surface* line = TTF_RenderUTF8_Blended(ttf, "ZORBLUX", SDL_Color{255, 255, 255, 255});
    if (line != nullptr) {
      textTexture = SDL_CreateTextureFromSurface(renderer, line);
      textW = line->w;
      textH = line->h;
      SDL_FreeSurface(line);
    }
  }

  const Uint64 freq = SDL_GetPerformanceFrequency();
  const double frameSeconds = 1.0 / 60.0;
  Uint64 last = SDL_GetPerformanceCounter();
  for (long frame = 0; frames == 0 || frame < frames; ++frame) {
    SDL_Event e;
    bool quit = false;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_QUIT) quit = true;
    if (quit) break;

    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer, &outW, &outH);
    // A 9:16 canvas letterboxed into the window.
    int cw = outW, ch = outW * 16 / 9;
    if (ch > outH) {
      ch = outH;
      cw = outH * 9 / 16;
    }
    const SDL_Rect canvas{(outW - cw) / 2, (outH - ch) / 2, cw, ch};
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_SetRenderDrawColor(renderer, 18, 20, 46, 255);
    SDL_RenderFillRect(renderer, &canvas);
    if (svgTexture != nullptr && svgW > 0) {
      const int side = cw / 3;
      const SDL_Rect dst{canvas.x + (cw - side) / 2, canvas.y + ch / 2 - side / 2, side, side * svgH / svgW};
      SDL_RenderCopy(renderer, svgTexture, nullptr, &dst);
    }
    if (textTexture != nullptr) {
      const SDL_Rect dst{canvas.x + (cw - textW) / 2, canvas.y + ch / 5, textW, textH};
      SDL_RenderCopy(renderer, textTexture, nullptr, &dst);
    }
    SDL_RenderPresent(renderer);

    // Sleep out the rest of the frame, as the game paces itself.
    for (;;) {
      const double left = frameSeconds - static_cast<double>(SDL_GetPerformanceCounter() - last) / freq;
      if (left <= 0.0005) break;
      SDL_Delay(left > 0.002 ? static_cast<Uint32>((left - 0.001) * 1000.0) : 0);
    }
    last = SDL_GetPerformanceCounter();
  }
  if (textTexture != nullptr) SDL_DestroyTexture(textTexture);
  if (svgTexture != nullptr) SDL_DestroyTexture(svgTexture);
  if (ttf != nullptr) TTF_CloseFont(ttf);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  TTF_Quit();
  SDL_Quit();
  return 0;
}
