# Amplify: VTAMPUI (dialog) and VTAMP32 (engine).
arl_add_effect_plugin(amplify UI VTAMPUI ENGINE VTAMP32
  LAYOUT amplify/AmplifyParams.h amplify/AmplifyLayout.cpp
  ENGINE_SOURCES amplify/AmplifyEngine.cpp)
