// The drawing stages' shared state: the counter of finished dots or pictures
// and the screen-shape code of the drawing scene, both kept for the whole run.
#pragma once

#include <string>

#include "platform/component.h"

namespace ft::scratch {

class CheckScoreChangeScene : public Component {
public:
    // Finished dots (a point stage) or pictures (a five-picture stage).
    static inline int count = 0;
    // The shape code of the last drawing scene that started ("16_9", ...).
    static inline std::string codeName;
};

}  // namespace ft::scratch
