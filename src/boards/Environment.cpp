#include "boards/Environment.h"

// Constant-initialised, so the record is ready before any other static initialiser runs.
constinit GameEnvironment gEnvObj{};
constinit GameEnvironment* gEnv = &gEnvObj;
