// Dots removed under the held pointer, and the pictures they belong to.
#include "scratch/draw_by_collider.h"

#include <string>

#include "flow/reward.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/kind.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "scratch/check_score_change_scene.h"

namespace ft::scratch {

namespace {
// Compared with == against the shared counter, which CheckScoreChangeScene::onStart sets to 0 when
// a drawing scene starts.
constexpr int kPicturesPerStage = 5;

template <class T>
void describeDot(KindBuilder<T>& k) {
    k.method("DrawWithMouse", &T::DrawWithMouse);
    k.method("DrawWithTouch", &T::DrawWithTouch);
}
}  // namespace

FT_COMPONENT(CompleteDrawing, "CompleteDrawing") {
    k.field("showFinish", &CompleteDrawing::showFinish);
    k.field("countSprite", &CompleteDrawing::countSprite);
    k.method("CheckSprite", &CompleteDrawing::CheckSprite);
}

FT_COMPONENT(DrawByCollider, "DrawByCollider") {
    describeDot(k);
}

FT_COMPONENT(CheckDrawByCollider2, "CheckDrawByCollider2") {
    k.field("completeDrawing", &CheckDrawByCollider2::completeDrawing);
    k.field("saveData", &CheckDrawByCollider2::saveData);
    k.field("StarPlayer", &CheckDrawByCollider2::StarPlayer);
    k.field("StarVideo", &CheckDrawByCollider2::StarVideo);
    k.field("rewardSeconds", &CheckDrawByCollider2::rewardSeconds);
    describeDot(k);
}

// Only the step from 1 to 0 completes the picture: a countSprite of 3 goes 2, 1, 0 and raises the
// shared counter once, and a further call gives -1 and does nothing more. A picture that starts at
// 0 goes straight to -1 and is never counted.
void CompleteDrawing::CheckSprite() {
    countSprite = countSprite - 1;
    log::info(std::to_string(countSprite));
    if (countSprite == 0) {
        CheckScoreChangeScene::count() += 1;
        log::info("Count :" + std::to_string(CheckScoreChangeScene::count()));
        showFinish.require("showFinish").setActive(true);
    }
}

void DotBase::onFrame() {
    DrawWithMouse();
}

bool DotBase::overOwnCollider(const GameObject& dot, Vec2 screen) {
    const Vec3 p = Camera::requireMain().screenToWorld(screen, 0.0f);
    const Collider2D* own = dot.getComponent<Collider2D>();
    // The null test matters over empty space: a dot without a collider would otherwise equal a
    // query that found nothing, and count as hit.
    return own != nullptr && physics::overlapPoint({p.x, p.y}) == own;
}

void DotBase::removeDot() {
    gameObject().destroy();
    log::info("Remove :" + gameObject().name());
}

void DotBase::DrawWithTouch() {
    if (input::touchCount() < 1) {
        return;
    }
    const Touch touch = input::touch(0);
    if (touch.phase == TouchPhase::Moved && !gameObject().destroyPending() &&
        overOwnCollider(gameObject(), touch.position)) {
        gameObject().destroy();
    }
}

void DrawByCollider::DrawWithMouse() {
    const Pointer pointer = input::pointer();
    // A dot already on its way out counts once.
    if (gameObject().destroyPending() || !pointer.held) {
        return;
    }
    if (overOwnCollider(gameObject(), pointer.position)) {
        removeDot();
        CheckScoreChangeScene::count() += 1;
    }
}

void CheckDrawByCollider2::DrawWithMouse() {
    const Pointer pointer = input::pointer();
    // The physics query comes last, so it runs only while the pointer is held. A dot already being
    // destroyed must stop here, or it would count down its picture twice.
    if (gameObject().destroyPending() || !pointer.held ||
        !overOwnCollider(gameObject(), pointer.position)) {
        return;
    }
    CompleteDrawing& picture = completeDrawing.require("completeDrawing");
    // Must run before the counter is read below, since the picture's last dot is what raises it
    // from 4 to 5.
    picture.CheckSprite();
    removeDot();
    if (CheckScoreChangeScene::count() == kPicturesPerStage) {
        // Back to 0 at once, so that a later dot does not find 5 again and start the ending twice.
        CheckScoreChangeScene::count() = 0;
        saveData.require("saveData").Activate();
        // With the code "16_9" this gives "Coloring.16_9", the scene that
        // CheckScoreChangeScene::onStart prepared.
        const std::string colouring = kColouringBase + CheckScoreChangeScene::codeName();
        // The dot is on its way out; its picture stays and keeps the wait.
        if (!flow::showRewardThenLoad(picture, StarPlayer, rewardSeconds, colouring)) {
            scenes::loadInBackground(colouring);
            return;
        }
        // Reached only when the reward is showing; without a video the reward still runs and the
        // load still follows.
        if (VideoPlayer* video = StarVideo.get()) {
            video->play();
        }
    }
}

}  // namespace ft::scratch
