// The graffiti-wall door, started by the BBS.
int main() { return 0; }
