#pragma once
#include "platform/core/progress.h"

namespace hl::transfer {

using Progress = hl::Progress;
using NoProgress = hl::NoProgress;

} // namespace hl::transfer
