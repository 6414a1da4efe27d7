#pragma once

// The matrix is scene data kept by the world; this header is for physics code that only
// deals with layers.
#include "platform/engine/layer_matrix.h"
