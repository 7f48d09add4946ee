variable "db_password" {
  type    = string
  default = "gNB6hD0bikyIa0RXRAU6YA5zooCs61eG2U6iafcZ"
}
