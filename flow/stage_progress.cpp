// The stars of a category's stages.
#include "flow/stage_progress.h"

#include "platform/kind.h"
#include "platform/settings.h"

namespace ft::flow {

FT_COMPONENT(StageProgress, "StageProgress") {
    k.field("stars", &StageProgress::stars);
    k.field("stage", &StageProgress::stage);
    k.field("doneFlags", &StageProgress::doneFlags);
    k.field("reward", &StageProgress::reward);
    k.field("done", &StageProgress::done);
    k.field("current", &StageProgress::current);
    k.field("todo", &StageProgress::todo);
}

void StageProgress::onStart() {
    flagged_.assign(stars.size(), false);
    for (std::size_t i = 0; i < stars.size() && i < doneFlags.size(); ++i) {
        flagged_[i] = settings::getInt(doneFlags[i]) == 1;
    }
    show();
}

void StageProgress::show() {
    const bool finished = reward.alive() && reward->activeInHierarchy();
    for (std::size_t i = 0; i < stars.size(); ++i) {
        Image* star = stars[i].get();
        if (!star) {
            continue;
        }
        const int at = static_cast<int>(i);
        // Stages played in order are done up to this one; stages played in
        // any order are done by their flags.
        const bool before = doneFlags.empty() ? at < stage : i < flagged_.size() && flagged_[i];
        const bool filled = before || (at == stage && finished);
        const Ref<Sprite>& picture = filled ? done : (at == stage ? current : todo);
        if (star->sprite.get() != picture.get()) {
            star->setSprite(picture);
        }
    }
}

}  // namespace ft::flow
