# Mix: VTMIXUI (dialog) and VTMIX32 (engine).
arl_add_effect_plugin(mix UI VTMIXUI ENGINE VTMIX32
  SPEC mix/MixParams.h mix/MixSpec.cpp
  ENGINE_SOURCES mix/MixEngine.cpp)
