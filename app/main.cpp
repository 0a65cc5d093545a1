#include <cstdio>
int main() { std::puts("lumaro"); return 0; }
