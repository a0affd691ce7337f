#pragma once
// A window program on Windows has no console of its own: what it prints
// (--help, --version, a report to "-") would be lost. Started from a
// command prompt, it writes into that prompt's console instead, unless its
// output is already redirected (a file, a pipe). Nothing to do elsewhere.
namespace vesk {

// Call before printing anything. True when the output goes to the parent's
// console from now on.
bool attachToParentConsole();

}  // namespace vesk
