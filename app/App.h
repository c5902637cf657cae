#pragma once

namespace qv {
/// The program: parses the command line, builds the engine and runs it in a window or headless.
int runApp(int argc, char** argv);
}  // namespace qv
