#include <cstdio>
int main() { std::puts("koralt-hostd: not built yet"); return 1; }
