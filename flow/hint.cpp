// The hand that shows what to do: when it shows, where it moves, when it goes.
#include "flow/hint.h"

#include <algorithm>
#include <cmath>

#include "platform/camera.h"
#include "platform/input.h"
#include "platform/kind.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace ft::flow {

FT_COMPONENT(Hint, "Hint") {
    k.field("gesture", &Hint::gesture);
    k.field("strokes", &Hint::strokes);
    k.field("from", &Hint::from);
    k.field("to", &Hint::to);
    k.field("reach", &Hint::reach);
    k.field("seconds", &Hint::seconds);
    k.field("passes", &Hint::passes);
    k.field("idleSeconds", &Hint::idleSeconds);
    k.field("until", &Hint::until);
    k.method("Show", &Hint::Show);
    k.method("ShowOverTouch", &Hint::ShowOverTouch);
    k.method("Hide", &Hint::Hide);
}

namespace {

constexpr float kStill = 0.2f;          // the share of a pass spent still on the first waypoint
constexpr float kRest = 0.1f;           // and on the last one
constexpr float kFade = 0.1f;           // the share of a pass over which the hand fades in, and out
constexpr float kLastDotStroke = 0.3f;  // world units either side of a dot wiped on its own

bool known(const std::string& gesture) {
    return gesture == "trace" || gesture == "rub" || gesture == "dots" || gesture == "pick" ||
           gesture == "drag";
}

bool active(const Ref<GameObject>& o) {
    return o.alive() && o->activeInHierarchy();
}

// Whether a place is done: it shows its piece, or its region is fully
// coloured. A marker without a picture of its own (the spot to rub in a
// region) stands for the picture it belongs to.
bool filled(const GameObject& place) {
    const SpriteRenderer* shown = place.getComponent<SpriteRenderer>();
    if (!shown && place.parent()) {
        shown = place.parent()->getComponent<SpriteRenderer>();
    }
    return shown && shown->enabled() && shown->color.a >= 1.0f;
}

// Where the fingertip goes to touch `o`: the world point under the middle
// of an interface element, or the object's own position.
Vec3 touchPoint(const GameObject& o) {
    const RectTransform* rect = o.getComponent<RectTransform>();
    const Camera* eye = rect ? Camera::main() : nullptr;
    if (!eye) {
        return o.position();
    }
    const Rect r = rect->screenRect();
    const Vec3 p = eye->screenToWorld({r.x + r.width / 2.0f, r.y + r.height / 2.0f});
    return {p.x, p.y, 0.0f};
}

template <class T>
void needAll(const std::vector<Ref<T>>& refs, const char* name) {
    for (std::size_t i = 0; i < refs.size(); ++i) {
        refs[i].require(std::string(name) + "[" + std::to_string(i) + "]");
    }
}

}  // namespace

SpriteRenderer& Hint::hand() const {
    return gameObject().requireComponent<SpriteRenderer>("sprite renderer (the hand's picture)");
}

void Hint::onStart() {
    SpriteRenderer& picture = hand();
    baseAlpha_ = picture.color.a;
    picture.setEnabled(false);
    // The first frame shows it: the strokes lay their paths when they start.
    idle_ = idleSeconds;
    if (!known(gesture)) {
        throw MissingReferenceError(
            "gesture \"" + gesture +
            "\" is none of trace, rub, dots, pick, drag; the hand never shows");
    }
    needAll(strokes, "strokes");
    needAll(from, "from");
    needAll(to, "to");
    needAll(until, "until");
    if (gesture == "trace" && strokes.empty()) {
        throw MissingReferenceError("a trace hint needs its strokes");
    }
    if (gesture != "trace" && from.empty()) {
        throw MissingReferenceError("a " + gesture + " hint needs from");
    }
    if ((gesture == "pick" || gesture == "drag" || (gesture == "dots" && !to.empty())) &&
        to.size() < from.size()) {
        throw MissingReferenceError("a " + gesture + " hint needs a to for each from");
    }
    dotsAt_.clear();
    for (const auto& dot : from) {
        dotsAt_.push_back(dot->position());
    }
    // Room for the longest route but a traced one (which takes its room the
    // first time it shows), so that showing again allocates nothing.
    constexpr std::size_t kRubWaypoints = 6;  // five rows and a tap or a press
    route_.reserve(std::max(kRubWaypoints, from.size() + 1));
}

bool Hint::over() const {
    return std::any_of(until.begin(), until.end(), active);
}

void Hint::onFrame() {
    if (over()) {
        if (showing_) {
            Hide();
        }
        return;
    }
    if (input::touchCount() > 0 || input::pointer().held) {
        if (!overTouch_) {
            if (showing_) {
                Hide();
            }
            idle_ = 0.0f;
            return;
        }
        idle_ = 0.0f;
    }
    if (!showing_) {
        idle_ += time::deltaTime();
        if (idle_ >= idleSeconds) {
            Show();
        } else {
            time::frameWantedIn(idleSeconds - idle_);  // the hand comes on time on a still screen
        }
        return;
    }
    shown_ += time::deltaTime();
    const float pass = seconds > 0.0f ? seconds : 1.0f;
    if (!(shown_ < pass * static_cast<float>(std::max(passes, 1)))) {
        Hide();
        return;
    }
    const float t = std::fmod(shown_, pass) / pass;
    gameObject().setPosition(along(route_, t));
    SpriteRenderer* picture = gameObject().getComponent<SpriteRenderer>();
    if (picture) {
        const float fade = std::clamp(std::min(t, 1.0f - t) / kFade, 0.0f, 1.0f);
        picture->color.a = baseAlpha_ * fade;
    }
}

void Hint::Show() {
    if (!known(gesture) || over()) {
        return;
    }
    routeInto(route_);
    SpriteRenderer* picture = gameObject().getComponent<SpriteRenderer>();
    if (route_.empty() || !picture) {
        idle_ = 0.0f;
        return;
    }
    showing_ = true;
    shown_ = 0.0f;
    gameObject().setPosition(route_.front());
    picture->color.a = 0.0f;
    picture->setEnabled(true);
}

void Hint::ShowOverTouch() {
    Show();
    overTouch_ = showing_;
}

void Hint::Hide() {
    showing_ = false;
    overTouch_ = false;
    idle_ = 0.0f;
    if (SpriteRenderer* picture = gameObject().getComponent<SpriteRenderer>()) {
        picture->setEnabled(false);
        picture->color.a = baseAlpha_;
    }
}

void Hint::traceRoute(std::vector<Vec3>& out) const {
    out.clear();
    const PolylineRenderer* line = nullptr;
    for (const auto& stroke : strokes) {
        if (stroke.alive() && stroke->isActiveAndEnabled() && stroke->pointCount() >= 2) {
            line = stroke.get();
            break;
        }
    }
    if (!line) {
        return;
    }
    // The traced part of a path lies collapsed on its follower: the route
    // starts where the child goes on.
    out.push_back(line->point(0));
    float left = reach;
    for (int i = 1; i < line->pointCount() && left > 0.0f; ++i) {
        const Vec3 p = line->point(i);
        const float step = distance(out.back(), p);
        if (step == 0.0f) {
            continue;
        }
        if (step > left) {
            out.push_back(out.back() + (p - out.back()) * (left / step));
            break;
        }
        out.push_back(p);
        left -= step;
    }
}

void Hint::rubRoute(Vec3 middle, std::vector<Vec3>& out) const {
    // Back and forth in rows from the top down, as a child rubs.
    const float r = reach;
    for (int row = 0; row < 5; ++row) {
        const float side = row % 2 == 0 ? -1.0f : 1.0f;
        out.push_back(middle + Vec3{side * r, r * (0.3f - 0.15f * static_cast<float>(row)), 0.0f});
    }
}

void Hint::dotsRoute(std::vector<Vec3>& out) const {
    // From the first dot still there along the dots in order, through the
    // places of those already wiped, to the last one still there within
    // `reach`, staying with the first dot's picture.
    out.clear();
    const std::size_t n = std::min(from.size(), dotsAt_.size());
    std::size_t first = 0;
    while (first < n && !active(from[first])) {
        ++first;
    }
    if (first == n) {
        return;
    }
    const auto pictureOf = [this](std::size_t i) { return i < to.size() ? to[i].get() : nullptr; };
    out.push_back(dotsAt_[first]);
    std::size_t kept = 1;  // waypoints up to the last dot still there
    float walked = 0.0f;
    for (std::size_t i = first + 1; i < n && pictureOf(i) == pictureOf(first); ++i) {
        walked += distance(out.back(), dotsAt_[i]);
        if (walked > reach) {
            break;
        }
        out.push_back(dotsAt_[i]);
        if (active(from[i])) {
            kept = out.size();
        }
    }
    out.resize(kept);
    if (out.size() == 1) {
        // The last one: a short stroke across it.
        const Vec3 side{kLastDotStroke, 0.0f, 0.0f};
        const Vec3 at = out[0];
        out.assign({at - side, at + side, at - side});
    }
}

std::vector<Vec3> Hint::route() const {
    std::vector<Vec3> out;
    routeInto(out);
    return out;
}

void Hint::routeInto(std::vector<Vec3>& out) const {
    if (gesture == "trace") {
        traceRoute(out);
        return;
    }
    if (gesture == "dots") {
        dotsRoute(out);
        return;
    }
    out.clear();
    for (std::size_t i = 0; i < from.size(); ++i) {
        if (!active(from[i])) {
            continue;
        }
        const Vec3 start = from[i]->position();
        if (gesture == "rub") {
            // Then the press on the button that says it is done.
            rubRoute(start, out);
            if (!to.empty() && to[0].alive() && to[0]->activeInHierarchy()) {
                out.push_back(touchPoint(*to[0]));
            }
            return;
        }
        if (i >= to.size() || !to[i].alive()) {
            return;
        }
        const GameObject& goal = *to[i];
        if (filled(goal)) {
            continue;
        }
        if (gesture == "drag") {
            out.push_back(start);
            out.push_back(goal.position());
            return;
        }
        // pick: a tap on the swatch, then rubbing where the colour goes.
        out.push_back(start);
        rubRoute(goal.position(), out);
        return;
    }
}

Vec3 Hint::along(const std::vector<Vec3>& route, float t) {
    if (route.empty()) {
        return {0.0f, 0.0f, 0.0f};
    }
    if (!(t > kStill) || route.size() == 1) {  // also NaN
        return route.front();
    }
    if (t >= 1.0f - kRest) {
        return route.back();
    }
    float total = 0.0f;
    for (std::size_t i = 1; i < route.size(); ++i) {
        total += distance(route[i - 1], route[i]);
    }
    float want = total * (t - kStill) / (1.0f - kStill - kRest);
    for (std::size_t i = 1; i < route.size(); ++i) {
        const float step = distance(route[i - 1], route[i]);
        if (step > 0.0f && want <= step) {
            return route[i - 1] + (route[i] - route[i - 1]) * (want / step);
        }
        want -= step;
    }
    return route.back();
}

}  // namespace ft::flow
