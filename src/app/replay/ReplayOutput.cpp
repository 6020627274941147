#include "app/replay/Replay.h"
namespace fonted {
void writeScreenPng(const Screen&, const std::string&) {}
void writeScreenIndices(const Screen&, const std::string&) {}
std::string stateJson(const Editor&, Ending) { return "{}"; }
} // namespace fonted
