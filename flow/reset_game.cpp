#include "flow/reset_game.h"

#include "platform/kind.h"

namespace ft::flow {

FT_COMPONENT(ResetGame, "ResetGame") {}

}  // namespace ft::flow
