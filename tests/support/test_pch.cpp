// The precompiled GoogleTest and GoogleMock headers the test programs share (tests/CMakeLists.txt).
