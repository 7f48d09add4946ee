object Config {
    const val API_KEY = "05IDUoRWeaC2n87vsPhCvHIM"
    val clientSecret = "wpbfBGzjh3w1YwQHYjjo"
}
