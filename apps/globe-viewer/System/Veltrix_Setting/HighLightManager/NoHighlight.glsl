#version 330

void VeltrixhightLightFragmentFunc(inout vec4 color) {}
