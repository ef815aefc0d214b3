// replaced by the format implementation
