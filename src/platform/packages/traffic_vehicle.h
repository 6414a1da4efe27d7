#pragma once

// The traffic vehicle lives beside its manager, which it registers with; this header is
// for code that only deals with vehicles.
#include "platform/packages/traffic_manager.h"
