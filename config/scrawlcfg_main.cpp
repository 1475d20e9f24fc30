// The sysop's configuration editor.
int main() { return 0; }
