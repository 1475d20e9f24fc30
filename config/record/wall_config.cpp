#include "config/record/wall_config.h"

WallConfigRecord WallConfig;
