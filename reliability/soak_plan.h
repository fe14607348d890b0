// The soak's order of visits: a short first tour of every scene at every
// screen shape in every language, then visits of every scene in turn, round
// again, one shape a round, to the run's count of frames.
//
// The tour is there so that what the game keeps once it has been seen (the
// fonts and text images of every face and size a shape and a language show,
// the assets of every scene, the drawing driver's programs for every way of
// drawing) is filled before the early memory figure is taken: the peak after
// 10^4 frames then has the same content behind it as the peak after 10^6.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace ft::reliability {

struct Visit {
    std::size_t scene = 0;
    std::size_t shape = 0;
    // The language set before a tour visit; the player chooses in the others.
    std::size_t language = 0;
    long long frames = 0;
    bool tour = false;
    // The last visit of a round: of the tour, or of every scene at one shape.
    bool endsRound = false;
};

// `scenes` scenes at `shapes` shapes in `languages` languages: the tour
// visits each of them for `tourFrames` frames (none when 0), shape by shape
// and language by language; then every scene gets
// `perScene` frames a visit, the shapes taking turns a round each. The
// visits add up to `frames` exactly: the last one is cut short.
inline std::vector<Visit> soakVisits(std::size_t scenes, std::size_t shapes, std::size_t languages,
                                     long long tourFrames, long long perScene, long long frames) {
    std::vector<Visit> visits;
    if (scenes == 0 || shapes == 0 || languages == 0 || perScene <= 0) {
        return visits;
    }
    long long left = frames;
    auto add = [&](Visit v) {
        v.frames = std::min(v.frames, left);
        left -= v.frames;
        visits.push_back(v);
    };
    if (tourFrames > 0) {
        for (std::size_t shape = 0; shape < shapes && left > 0; ++shape) {
            for (std::size_t language = 0; language < languages && left > 0; ++language) {
                for (std::size_t scene = 0; scene < scenes && left > 0; ++scene) {
                    const bool last =
                        shape == shapes - 1 && language == languages - 1 && scene == scenes - 1;
                    add({scene, shape, language, tourFrames, true, last});
                }
            }
        }
    }
    for (std::size_t visit = 0; left > 0; ++visit) {
        const std::size_t scene = visit % scenes;
        add({scene, (visit / scenes) % shapes, 0, perScene, false, scene == scenes - 1});
    }
    return visits;
}

}  // namespace ft::reliability
