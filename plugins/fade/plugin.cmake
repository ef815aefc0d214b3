# FadeIn (VTFDIUI + VTFDI32) and FadeOut (VTFDOUI + VTFDO32): one engine source, two curves' directions.
arl_add_effect_plugin(fade UI VTFDIUI ENGINE VTFDI32 UI_SOURCE fade/FadeInUi.cpp
  LAYOUT fade/FadeParams.h fade/FadeLayout.cpp
  ENGINE_SOURCES fade/FadeEngine.cpp)
arl_add_effect_plugin(fade UI VTFDOUI ENGINE VTFDO32 UI_SOURCE fade/FadeOutUi.cpp
  LAYOUT fade/FadeParams.h fade/FadeLayout.cpp
  ENGINE_SOURCES fade/FadeEngine.cpp)
target_compile_definitions(VTFDO32 PRIVATE ARL_FADE_OUT)
