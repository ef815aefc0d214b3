# EQualize: VTEQUI (dialog) and VTEQ32 (engine).
arl_add_effect_plugin(equalize UI VTEQUI ENGINE VTEQ32
  SPEC equalize/EqualizeParams.h equalize/EqualizeSpec.cpp
  ENGINE_SOURCES equalize/EqualizeEngine.cpp)
