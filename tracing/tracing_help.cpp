// The level of a tracing stage, and the runs that move the game's choice.
#include "tracing/tracing_help.h"

#include <algorithm>

#include "platform/kind.h"
#include "platform/service.h"
#include "platform/settings.h"
#include "records/settings_keys.h"

namespace ft::tracing {

FT_COMPONENT(TracingHelp, "TracingHelp") {
    k.field("category", &TracingHelp::category);
    k.field("firstStage", &TracingHelp::firstStage);
    k.field("lastStage", &TracingHelp::lastStage);
    k.field("reward", &TracingHelp::reward);
    k.field("guide", &TracingHelp::guide);
}

namespace {

constexpr int kRunsToMove = 2;  // completed runs up, or runs left in a row down

// The category whose run started and has not yet ended, while the game
// chooses: one for the running game, kept from scene to scene.
struct RunUnderWay {
    std::string category;
};
std::string& runUnderWay() {
    return service<RunUnderWay>().category;
}

// The stored choice: 1 to 3 fix the level; 0, absent or anything else (a
// damaged store) leaves it to the game.
bool automatic() {
    const int choice = settings::getInt(records::kTracingHelp, records::kTracingHelpAutomatic);
    return choice < 1 || choice > 3;
}

int storedLevel(const std::string& category) {
    return std::clamp(settings::getInt(records::tracingLevelKey(category), 1), 1, 3);
}

void completed(const std::string& category) {
    const int level = storedLevel(category);
    if (settings::hasKey(records::tracingLeftKey(category))) {
        settings::deleteKey(records::tracingLeftKey(category));
    }
    if (level >= 3) {
        return;
    }
    const int done = std::max(0, settings::getInt(records::tracingDoneKey(category))) + 1;
    if (done >= kRunsToMove) {
        settings::setInt(records::tracingLevelKey(category), level + 1);
        settings::deleteKey(records::tracingDoneKey(category));
    } else {
        settings::setInt(records::tracingDoneKey(category), done);
    }
}

void leftEarly(const std::string& category) {
    const int level = storedLevel(category);
    if (level <= 1) {
        return;  // nothing lower to go to
    }
    const int left = std::max(0, settings::getInt(records::tracingLeftKey(category))) + 1;
    if (left >= kRunsToMove) {
        settings::setInt(records::tracingLevelKey(category), level - 1);
        settings::deleteKey(records::tracingLeftKey(category));
        settings::deleteKey(records::tracingDoneKey(category));
    } else {
        settings::setInt(records::tracingLeftKey(category), left);
    }
}

}  // namespace

void TracingHelp::forgetRun() {
    runUnderWay().clear();
}

TracingLevel TracingHelp::levelFor(const std::string& category) {
    const int choice = settings::getInt(records::kTracingHelp, records::kTracingHelpAutomatic);
    const int level = automatic() ? storedLevel(category) : choice;
    return static_cast<TracingLevel>(level);
}

void TracingHelp::onStart() {
    if (!automatic()) {
        runUnderWay().clear();
    } else if (firstStage) {
        // A run that started and never reached its end was left early.
        if (!runUnderWay().empty()) {
            leftEarly(runUnderWay());
        }
        runUnderWay() = category;
    }
    level_ = levelFor(category);
}

void TracingHelp::onFrame() {
    if (!lastStage || counted_ || !reward.alive() || !reward->activeInHierarchy()) {
        return;
    }
    counted_ = true;
    if (runUnderWay() == category) {
        if (automatic()) {
            completed(category);
        }
        runUnderWay().clear();
    }
}

void TracingHelp::strokeFrame(const PolylineRenderer& path, int at, const Vec2* touch,
                              bool inside) {
    if (TracingGuide* g = guide.get()) {
        g->follow(path, at, level_, touch, inside);
    }
}

}  // namespace ft::tracing
