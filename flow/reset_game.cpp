// ResetGame: registered with no fields, so scenes that carry it load.
#include "flow/reset_game.h"

#include "platform/kind.h"

namespace ft::flow {

FT_COMPONENT(ResetGame, "ResetGame") {}

}  // namespace ft::flow
