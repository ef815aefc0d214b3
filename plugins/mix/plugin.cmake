# Mix: VTMIXUI (dialog) and VTMIX32 (engine).
arl_add_effect_plugin(mix UI VTMIXUI ENGINE VTMIX32
  LAYOUT mix/MixParams.h mix/MixLayout.cpp
  ENGINE_SOURCES mix/MixEngine.cpp)
