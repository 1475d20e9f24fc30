// SPDX-License-Identifier: Apache-2.0
// The door program from start to end: configuration, caller, title screen,
// the menu loop, the wall's upkeep and the goodbye.
#pragma once

[[noreturn]] void RunDoor(int argc, char** argv);

// True when the first argument asks for DOOR.SYS: "/DSYS" or "-DSYS" in any case.
bool AsksForDoorSys(int argc, char** argv);
// True when it asks for DOOR32.SYS: "/D32" or "-D32" in any case.
bool AsksForDoor32(int argc, char** argv);
