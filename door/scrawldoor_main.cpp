// The graffiti-wall door, started by the BBS.
#include "door/door_flow.h"

int main(int argc, char** argv) { RunDoor(argc, argv); }
