kamre_add_test(packets_test SOURCES packets_test.cpp LIBS kamre_device)
