// State hooks the animation tests attach to their controllers' states.
#include <stdexcept>

#include "tests/anim/anim_fixture.h"

namespace ft::anim_test {
namespace {

// Writes down each entry.
class RecordHook : public StateHook {
public:
    void onStateEnter(Animator& animator) override { entries().push_back(entryOf(animator)); }
};

// Always fails.
class ThrowHook : public StateHook {
public:
    void onStateEnter(Animator&) override { throw std::runtime_error("the test hook broke"); }
};

// Cannot be made.
class UnmakeableHook : public StateHook {
public:
    UnmakeableHook() { throw std::runtime_error("the test hook cannot be made"); }
    void onStateEnter(Animator&) override {}
};

// Numbers the entries it sees itself, so a shared instance would show.
class CountingHook : public StateHook {
public:
    void onStateEnter(Animator& animator) override {
        entries().push_back(entryOf(animator) + "#" + std::to_string(++seen_));
    }

private:
    int seen_ = 0;
};

FT_STATE_HOOK(RecordHook, "AnimTestRecord");
FT_STATE_HOOK(ThrowHook, "AnimTestThrow");
FT_STATE_HOOK(CountingHook, "AnimTestCounting");
FT_STATE_HOOK(UnmakeableHook, "AnimTestUnmakeable");

}  // namespace
}  // namespace ft::anim_test
