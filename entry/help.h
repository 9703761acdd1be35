// The engine's help, look-up and pop-up services on the special keys of field entry.
#pragma once

#include "entry/assistance.h"

namespace velmo {

class EngineHelp : public FieldAssistance {
  public:
    bool popUp(Engine& engine, int field, int key) override;
    bool help(Engine& engine, int field, int key) override;
};

}  // namespace velmo
