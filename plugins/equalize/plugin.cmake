# EQualize: VTEQUI (dialog) and VTEQ32 (engine).
arl_add_effect_plugin(equalize UI VTEQUI ENGINE VTEQ32
  LAYOUT equalize/EqualizeParams.h equalize/EqualizeLayout.cpp
  ENGINE_SOURCES equalize/EqualizeEngine.cpp)
