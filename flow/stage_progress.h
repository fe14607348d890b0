// Where the child is in a category: one small star per stage along the top
// of the screen, filled for the stages done, ringed for this one, pale for
// those to come. This stage's star fills once its reward comes on. A
// category whose stages are played in any order (the colouring pictures)
// names a stored flag per star instead, and a star is filled while its flag
// is 1.
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/texture.h"
#include "platform/ui.h"

namespace ft::flow {

class StageProgress : public Component {
public:
    // The stars, one per stage of the category, in play order.
    std::vector<Ref<Image>> stars;
    // This stage's star, counted from 0; the ones before it are done.
    int stage = 0;
    // When not empty, the stored int flag of each star's stage, in the order
    // of `stars`: a star is filled while its flag is 1 (the stages are
    // played in any order, so the ones before this one may not be done).
    std::vector<std::string> doneFlags;
    // Comes on when this stage is finished.
    Ref<GameObject> reward;
    Ref<Sprite> done;
    Ref<Sprite> current;
    Ref<Sprite> todo;

    void onStart() override;
    void onFrame() override { show(); }

private:
    void show();
    // Which stars' flags were 1 when the stage started: a flag changes only
    // at a stage's end, which the reward shows.
    std::vector<bool> flagged_;
};

}  // namespace ft::flow
