// The writing screen: the caller types up to ten word-wrapped lines, keeps
// or drops them, signs them or not, and the entry goes onto the wall.
#pragma once

void WriteEntry();
