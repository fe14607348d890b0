// The floor that scripts/idle-cost measures the game against: the least an
// SDL program showing a 1280 x 720 window can cost. Without arguments it
// draws and presents one frame through SDL's renderer (OpenGL, vsync, as the
// game's window) and then sleeps until an event comes; with --fps N it
// draws and presents N full-window frames a second instead. Ends on SIGTERM,
// SIGINT or the window's close button.
#include <SDL.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "engine/core/process_clock.h"

namespace {

volatile std::sig_atomic_t stop = 0;

void onSignal(int) {
    stop = 1;
}

void drawFrame(SDL_Renderer* renderer, int n) {
    SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(n % 256), 60, 90, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
}

}  // namespace

int main(int argc, char** argv) {
    double fps = 0.0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--fps") == 0 && i + 1 < argc) {
            fps = std::atof(argv[++i]);
        }
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        SDL_Log("cannot start SDL video: %s", SDL_GetError());
        return 1;
    }
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          1280, 720, SDL_WINDOW_SHOWN | SDL_WINDOW_OPENGL);
    SDL_Renderer* renderer =
        window
            ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
            : nullptr;
    if (!renderer) {
        SDL_Log("cannot open a window: %s", SDL_GetError());
        return 1;
    }
    drawFrame(renderer, 0);
    if (const auto seconds = ft::engine::secondsSinceProcessStart()) {
        std::printf("first frame presented %.3f s after the program started\n", *seconds);
        std::fflush(stdout);
    }
    using Clock = std::chrono::steady_clock;
    auto next = Clock::now();
    const auto step =
        fps > 0.0
            ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps))
            : Clock::duration::zero();
    for (int n = 1; !stop; ++n) {
        SDL_Event event;
        if (fps > 0.0) {
            while (SDL_PollEvent(&event) == 1) {
                stop = stop || event.type == SDL_QUIT;
            }
            drawFrame(renderer, n);
            next += step;
            std::this_thread::sleep_until(next);
        } else if (SDL_WaitEventTimeout(&event, 200) == 1) {
            stop = stop || event.type == SDL_QUIT;
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
