/*
 * Holds the one backend of the run, made on first use from the environment. A backend installed
 * through ReplaceBackend beforehand is returned as it is, and the environment is then not read.
 */
#include "platform/backend/Backend.h"

#include "platform/backend/Headless.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
std::unique_ptr<Backend>& Current()
{
    static std::unique_ptr<Backend> backend;
    return backend;
}
}

Backend& TheBackend()
{
    std::unique_ptr<Backend>& backend = Current();
    if (backend)
        return *backend;
    const char* choice = std::getenv("TAVILON_BACKEND");
    if (choice && std::strcmp(choice, "headless") == 0) {
        auto headless = std::make_unique<HeadlessBackend>();
        if (const char* screenshot = std::getenv("TAVILON_SCREENSHOT"); screenshot && *screenshot)
            headless->ScreenshotWhenIdle(screenshot);
        backend = std::move(headless);
    } else {
        std::string failure;
        backend = CreateSdlBackend(&failure);
        if (!backend) {
            // Running on nothing would leave a program that nobody can see or end.
            std::fprintf(stderr,
                         "Tavilon: no display could be opened (%s); TAVILON_BACKEND=headless runs Tavilon "
                         "without one.\n",
                         failure.c_str());
            std::exit(EXIT_FAILURE);
        }
    }
    return *backend;
}

// The former backend is destroyed here, so references from TheBackend must not be kept across the
// call.
void ReplaceBackend(std::unique_ptr<Backend> backend) { Current() = std::move(backend); }

// Null when the backend is of another kind; the call itself may create the backend.
HeadlessBackend* TheHeadlessBackend() { return dynamic_cast<HeadlessBackend*>(&TheBackend()); }
