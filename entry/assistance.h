// The help, look-up and pop-up services that field entry offers on the special keys of the
// line editor. The engine calls them through this interface; the help half of the engine
// provides them.
#pragma once

namespace velmo {

class Engine;

class FieldAssistance {
  public:
    virtual ~FieldAssistance() = default;
    // The pop-up tool for field `field` (key: the scan code). True when it put a value into
    // the engine's EditBuffer.
    virtual bool popUp(Engine& engine, int field, int key) = 0;
    // The look-up (keys of ParamBlock positions 174 and 177) or the help window (any other
    // special key). True when EditBuffer was changed.
    virtual bool help(Engine& engine, int field, int key) = 0;
};

}  // namespace velmo
