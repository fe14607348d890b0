// A component without behaviour, kept so scenes that carry it load.
#pragma once

#include "platform/component.h"

namespace ft::flow {

class ResetGame : public Component {};

}  // namespace ft::flow
