// Mirevo: who has and has not clocked out.
int main() { return 0; }
