// SPDX-License-Identifier: MIT
#pragma once
// The automation driver: plays the game from a script, one command per line, and
// answers with one JSON object per line. End-to-end tests, benchmarks and tools use it.
//
//   scene NAME | run SECONDS | frames N | key NAME down|up | axis NAME VALUE
//   hold NAME down|up | tap PATH | call PATH OPERATION [ARG] | set PATH PROP VALUE
//   pref KEY [VALUE] | get PATH [PROP] | expect PATH PROP OP VALUE
//   expect pref KEY OP VALUE | expect log TEXT | tree [PATH] | hash [EXPECTED] | screenshot NAME
//
// PATH: object names joined by '/' from a root, inactive objects included ("UICamera/
// pause_screen"); "@Class" for the first active object with a behaviour of that class
// (optionally followed by "/child"); "Time", "Prefs" or a registered state name.
// PROP: CLASS.FIELD (also CLASS.enabled), or the object's own active, activeSelf, name,
// tag, layer, position, localPosition, rotation, localRotation, localScale; any of them
// may name a component (position.y, HudCamera.offset.x). VALUE is JSON; a bare word that
// is not JSON is text. A token in double quotes may hold blanks.
//
// Exit status of a run: 0 when every expect held, 1 when one failed or a command was
// refused (the run goes on), 2 for a malformed script (nothing runs).
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/scene/registry.h"

namespace sky {

class Engine;
class SceneObject;

// Named state that is not a scene object ("GameManager"): its fields are read as
// `get GameManager` or `GameManager.pause` and written with `set GameManager pause true`.
// `set` returns false when the field is unknown or the value does not fit.

class Driver {
  public:
    Driver(Engine& engine, std::ostream& out);
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // Where `screenshot NAME` saves NAME.png; empty = screenshots are refused.
    void setScreenshotDir(std::string dir) { screenshotDir_ = std::move(dir); }
    // Checks the whole script, then runs it. Returns the exit status: 0 all went as
    // expected, 1 an expectation or command failed, 2 the script is malformed, kStopped
    // the game was told to quit (its window closed, a signal, its own Quit) before the end.
    static constexpr int kStopped = 3;
    int run(std::istream& script);
    // Runs the script file, or standard input for "-".
    int runFile(const std::string& path);

    // A stable hash of the simulation state: transforms, active flags, behaviour fields
    // and saved keys. `sceneOnly`: the running scene's own objects alone (what a replay of
    // one level must reproduce, whatever the screens before it left behind); the roots in
    // `skip` are left out.
    static std::string stateHash(Engine& engine, bool sceneOnly = false,
                                 const std::vector<const SceneObject*>& skip = {});
    // Called with the line of every tap, operation call, property set and saved-key write
    // the script makes, just before it acts: they reach the game past its input, so a
    // recording of the run keeps them.
    std::function<void(const std::string& line)> onAction;

  private:
    struct Impl;
    Engine& engine_;
    std::ostream& out_;
    std::string screenshotDir_;
};

} // namespace sky
