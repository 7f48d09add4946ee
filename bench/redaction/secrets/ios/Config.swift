enum Config {
    static let authToken = "XYNYJ4e9udHdlHK9FSF8K21Znx"
    static let awsKeyId = "ASIAC9OOZF0TPB60UIGE"
}
