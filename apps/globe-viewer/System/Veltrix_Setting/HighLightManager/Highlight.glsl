#version 330

void VeltrixhightLightFragmentFunc(inout vec4 color)
{
    color.rgb = mix(color.rgb, vec3(0.9, 0.0, 0.9), 0.75);
}
