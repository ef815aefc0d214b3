# Echo: VTECHUI (dialog) and VTECH32 (engine).
arl_add_effect_plugin(echo UI VTECHUI ENGINE VTECH32
  LAYOUT echo/EchoParams.h echo/EchoLayout.cpp
  ENGINE_SOURCES echo/EchoEngine.cpp)
