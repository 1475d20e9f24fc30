// SPDX-License-Identifier: Apache-2.0
#include "config/record/wall_config.h"

namespace config {

WallConfigRecord WallConfig;

}  // namespace config
