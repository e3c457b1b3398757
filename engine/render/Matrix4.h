#pragma once
// The matrix type lives with the other math types; this name is kept for the render code.
#include "engine/math/Matrix4.h"
