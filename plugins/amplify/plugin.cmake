# Amplify: VTAMPUI (dialog) and VTAMP32 (engine).
arl_add_effect_plugin(amplify UI VTAMPUI ENGINE VTAMP32
  SPEC amplify/AmplifyParams.h amplify/AmplifySpec.cpp
  ENGINE_SOURCES amplify/AmplifyEngine.cpp)
