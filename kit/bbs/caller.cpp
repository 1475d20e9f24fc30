#include "kit/bbs/caller.h"

CallerRecord CallerInfo;

void ResetCallerInfo() { CallerInfo = CallerRecord{}; }
