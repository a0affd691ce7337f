// vesk-sim: an emulated control unit served on a pseudo-terminal.
#include <cstdio>

int main() {
  std::fputs("vesk-sim: not built yet\n", stderr);
  return 2;
}
