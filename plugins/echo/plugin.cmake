# Echo: VTECHUI (dialog) and VTECH32 (engine).
arl_add_effect_plugin(echo UI VTECHUI ENGINE VTECH32
  SPEC echo/EchoParams.h echo/EchoSpec.cpp
  ENGINE_SOURCES echo/EchoEngine.cpp)
