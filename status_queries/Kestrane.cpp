// Kestrane: who has and has not clocked in.
int main() { return 0; }
